# The SOAP services as node-soap reads their WSDL and calls them, against the built program, run
# by Node's test runner with the soap package of the project's package-lock.json. Like the
# browser tests it exercises what the program answers on the wire, so the sanitizer build leaves
# it out.
if(ZELBO_TESTS AND NOT ZELBO_FUZZ AND NOT ZELBO_SANITIZE)
  add_test(NAME soap.node_soap COMMAND node --test ${CMAKE_CURRENT_LIST_DIR}/node_soap.test.mjs)
  set_tests_properties(soap.node_soap PROPERTIES
    ENVIRONMENT "ZELBO_BINARY=$<TARGET_FILE:Zelbo>"
    TIMEOUT 120
    # It waits for client 100's first start like the browser test: started early, it runs beside
    # the unit tests.
    COST 5000)
endif()
