# The browser tests: the web client in Debian's Chromium against the built program, run by Node's
# test runner with playwright-core from the project's package-lock.json (scripts/deps.sh installs
# all three). One program and one browser serve every case of a file, which keeps the run short on
# two cores. The sanitizer build leaves it out: it exercises the script, not the C++.
if(ZELBO_TESTS AND NOT ZELBO_FUZZ AND NOT ZELBO_SANITIZE)
  add_test(NAME browser.web_client
    COMMAND node --test ${CMAKE_CURRENT_LIST_DIR}/web_client.test.mjs)
  # The screenshots of the shell in each theme are kept in the build folder for people to see.
  set_tests_properties(browser.web_client PROPERTIES
    ENVIRONMENT "ZELBO_BINARY=$<TARGET_FILE:Zelbo>;ZELBO_SHOTS=${CMAKE_BINARY_DIR}/browser-shots"
    TIMEOUT 300
    # The longest test by far: started first, it runs beside all the others instead of after them.
    COST 10000)
  # My Home, the spaces, the document display and the table browser, with their accessibility
  # checks: a program and a browser of their own, so that they run beside the test above.
  add_test(NAME browser.pages
    COMMAND node --test ${CMAKE_CURRENT_LIST_DIR}/pages.test.mjs)
  set_tests_properties(browser.pages PROPERTIES
    ENVIRONMENT "ZELBO_BINARY=$<TARGET_FILE:Zelbo>" TIMEOUT 300 COST 5000)
  # The OData services as outside clients read and write them: Node's own fetch and a
  # general-purpose XML parser from the same lock file, no browser.
  add_test(NAME browser.odata_clients
    COMMAND node --test ${CMAKE_CURRENT_LIST_DIR}/odata_clients.test.mjs)
  set_tests_properties(browser.odata_clients PROPERTIES
    ENVIRONMENT "ZELBO_BINARY=$<TARGET_FILE:Zelbo>" TIMEOUT 120)
endif()
