# The course content's check: a Node script over the web client's content scripts and the
# transaction catalog's source, no program and no browser, so it runs in a second.
if(ZELBO_TESTS AND NOT ZELBO_FUZZ AND NOT ZELBO_SANITIZE)
  add_test(NAME content.check
    COMMAND node --test ${CMAKE_CURRENT_LIST_DIR}/content.test.mjs)
  set_tests_properties(content.check PROPERTIES TIMEOUT 60)
endif()
