# The asset embedder refuses a service worker whose shell line is missing or stands twice, so
# that no worker is served with a shell that misses the application's files. Included by the
# build, it adds the test; run by the test as a script (-P), it embeds such workers.
if(CMAKE_SCRIPT_MODE_FILE)
  foreach(worker "const SHELL = ['index.html'];\n" "const APP_FILES = [];\nconst APP_FILES = [];\n")
    file(REMOVE_RECURSE ${WORK})
    file(WRITE ${WORK}/app/sw.js "${worker}")
    file(WRITE ${WORK}/app/index.html "<!DOCTYPE html>\n")
    file(MAKE_DIRECTORY ${WORK}/site)
    execute_process(COMMAND ${EMBED} ${WORK}/assets.cpp ${WORK}/app ${WORK}/site
      RESULT_VARIABLE status ERROR_VARIABLE error)
    if(status EQUAL 0 OR NOT error MATCHES "sw.js: the worker holds the line")
      message(FATAL_ERROR "embedded a worker of the text\n${worker}status ${status}: ${error}")
    endif()
  endforeach()
  return()
endif()
if(ZELBO_TESTS AND TARGET embed_assets)
  add_test(NAME embed_assets.worker_without_its_shell_line
    COMMAND ${CMAKE_COMMAND} -DEMBED=$<TARGET_FILE:embed_assets>
      -DWORK=${CMAKE_BINARY_DIR}/embed-worker-test -P ${CMAKE_CURRENT_LIST_FILE})
endif()
