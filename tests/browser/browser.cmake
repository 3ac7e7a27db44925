# The browser tests: the web client in Debian's Chromium against the built program, run by Node's
# test runner with playwright-core from the project's package-lock.json (scripts/deps.sh installs
# all three). One test per file, because one program and one browser serve every case of a file,
# which keeps the run short on two cores. The sanitizer build leaves them out: they exercise the
# script, not the C++.
if(ZELBO_TESTS AND NOT ZELBO_FUZZ AND NOT ZELBO_SANITIZE)
  add_test(NAME browser.web_client
    COMMAND node --test ${CMAKE_CURRENT_LIST_DIR}/web_client.test.mjs)
  # The screenshots of the shell in each theme are kept in the build folder for people to see.
  set_tests_properties(browser.web_client PROPERTIES
    ENVIRONMENT "ZELBO_BINARY=$<TARGET_FILE:Zelbo>;ZELBO_SHOTS=${CMAKE_BINARY_DIR}/browser-shots"
    TIMEOUT 300
    # The longest test by far: started first, it runs beside all the others instead of after them.
    COST 10000)
  # The learning pages, the help overlay and the tutor: a program and a browser of their own.
  add_test(NAME browser.learning
    COMMAND node --test ${CMAKE_CURRENT_LIST_DIR}/learning.test.mjs)
  set_tests_properties(browser.learning PROPERTIES
    ENVIRONMENT "ZELBO_BINARY=$<TARGET_FILE:Zelbo>" TIMEOUT 180)
  # The OData services as outside clients read and write them: Node's own fetch and a
  # general-purpose XML parser from the same lock file, no browser.
  add_test(NAME browser.odata_clients
    COMMAND node --test ${CMAKE_CURRENT_LIST_DIR}/odata_clients.test.mjs)
  set_tests_properties(browser.odata_clients PROPERTIES
    ENVIRONMENT "ZELBO_BINARY=$<TARGET_FILE:Zelbo>" TIMEOUT 120)
endif()
