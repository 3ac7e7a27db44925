# The browser tests: the web client in Debian's Chromium against the built program, run by Node's
# test runner with playwright-core from the project's package-lock.json (scripts/deps.sh installs
# all three). Each test file starts one program (and at most one browser) for all its cases, which
# keeps the run short on two cores. The sanitizer build leaves them out: they exercise the
# scripts, not the C++.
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
  # The learning pages, the help overlay and the tutor: a program and a browser of their own.
  add_test(NAME browser.learning
    COMMAND node --test ${CMAKE_CURRENT_LIST_DIR}/learning.test.mjs)
  set_tests_properties(browser.learning PROPERTIES
    ENVIRONMENT "ZELBO_BINARY=$<TARGET_FILE:Zelbo>" TIMEOUT 180)
  # The landing page, the manifest and the icons: one program and one browser of their own.
  add_test(NAME browser.site
    COMMAND node --test ${CMAKE_CURRENT_LIST_DIR}/site.test.mjs)
  set_tests_properties(browser.site PROPERTIES
    ENVIRONMENT "ZELBO_BINARY=$<TARGET_FILE:Zelbo>" TIMEOUT 240)
  # The client wizard and the update notice, against a program that checks a local update
  # address and replaces itself at the end.
  add_test(NAME browser.wizard_update
    COMMAND node --test ${CMAKE_CURRENT_LIST_DIR}/wizard_update.test.mjs)
  set_tests_properties(browser.wizard_update PROPERTIES
    ENVIRONMENT "ZELBO_BINARY=$<TARGET_FILE:Zelbo>" TIMEOUT 240)
  # The OData services as outside clients read and write them: Node's own fetch and a
  # general-purpose XML parser from the same lock file, no browser.
  add_test(NAME browser.odata_clients
    COMMAND node --test ${CMAKE_CURRENT_LIST_DIR}/odata_clients.test.mjs)
  set_tests_properties(browser.odata_clients PROPERTIES
    ENVIRONMENT "ZELBO_BINARY=$<TARGET_FILE:Zelbo>" TIMEOUT 120)
  # The API explorer in Chromium, with a program and a browser of its own: reads, a create with
  # the page's own token handshake, the curl snippets run from the shell, a SOAP journal entry.
  add_test(NAME browser.explorer
    COMMAND node --test ${CMAKE_CURRENT_LIST_DIR}/explorer.test.mjs)
  set_tests_properties(browser.explorer PROPERTIES
    ENVIRONMENT "ZELBO_BINARY=$<TARGET_FILE:Zelbo>" TIMEOUT 120)
  # The explorer's exported request collection, run whole by newman; no browser.
  add_test(NAME browser.newman
    COMMAND node --test ${CMAKE_CURRENT_LIST_DIR}/newman.test.mjs)
  set_tests_properties(browser.newman PROPERTIES
    ENVIRONMENT "ZELBO_BINARY=$<TARGET_FILE:Zelbo>" TIMEOUT 120)
endif()
