# ESLint over the web client and the landing page (eslint.config.mjs, with the shared scope of
# the page's scripts and the markup rule beside this file), together with the test of the lint
# step itself: Node alone, no program and no browser.
if(ZELBO_TESTS AND NOT ZELBO_FUZZ AND NOT ZELBO_SANITIZE)
  add_test(NAME lint.web_client
    COMMAND node --test ${CMAKE_CURRENT_LIST_DIR}/lint.test.mjs)
  set_tests_properties(lint.web_client PROPERTIES TIMEOUT 120)
endif()
