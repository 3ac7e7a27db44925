# The Windows side of the build (cmake/mingw-w64.cmake): the platform layer's Windows files, the
# system libraries they call, and the libraries Windows lacks, compiled here from the sources of
# Debian's own packages, which scripts/windows-sources.sh unpacks into ZELBO_WINDOWS_SOURCES:
# expat and utf8proc as static libraries, nlohmann-json (headers only) from its Debian package.
# Everything is linked statically, the C and C++ runtimes too, so Zelbo.exe needs no DLL beside
# it. Only the program and the platform layer's tests are built, without debug info.
set(ZELBO_WINDOWS_SOURCES ${CMAKE_BINARY_DIR}/sources CACHE PATH
  "Where scripts/windows-sources.sh unpacked the Debian sources")
set(ZELBO_HOST_CXX c++ CACHE STRING "The build machine's C++ compiler, for the asset generator")

list(APPEND ZELBO_PLATFORM_SOURCES platform/windows.cpp platform/windows_crypto.cpp
  platform/windows_fetch.cpp)
set(ZELBO_PLATFORM_LIBS ws2_32 bcrypt winhttp shell32)
add_link_options(-static -s)
# The program's own files run for 64-bit Windows 8 and later (the process attributes of
# CreateProcessW, exclusive ports, CNG's PBKDF2).
add_compile_definitions(_WIN32_WINNT=0x0602 WINVER=0x0602 UNICODE _UNICODE)

foreach(dir expat/expat/lib utf8proc)
  if(NOT EXISTS ${ZELBO_WINDOWS_SOURCES}/${dir})
    message(FATAL_ERROR "${ZELBO_WINDOWS_SOURCES}/${dir} is missing: "
      "scripts/windows-sources.sh ${ZELBO_WINDOWS_SOURCES} unpacks it")
  endif()
endforeach()

# Third-party files compile as their makers wrote them: one by one, without our warnings.
set(expat ${ZELBO_WINDOWS_SOURCES}/expat/expat/lib)
add_library(zelbo_expat STATIC ${expat}/xmlparse.c ${expat}/xmlrole.c ${expat}/xmltok.c)
target_include_directories(zelbo_expat PUBLIC ${expat}
  PRIVATE ${CMAKE_SOURCE_DIR}/cmake/windows)
target_compile_definitions(zelbo_expat PUBLIC XML_STATIC)
set_target_properties(zelbo_expat PROPERTIES UNITY_BUILD OFF COMPILE_OPTIONS -w)
add_library(EXPAT::EXPAT ALIAS zelbo_expat)

set(utf8proc ${ZELBO_WINDOWS_SOURCES}/utf8proc)
add_library(zelbo_utf8proc STATIC ${utf8proc}/utf8proc.c)
target_include_directories(zelbo_utf8proc PUBLIC ${utf8proc})
target_compile_definitions(zelbo_utf8proc PUBLIC UTF8PROC_STATIC)
set_target_properties(zelbo_utf8proc PROPERTIES UNITY_BUILD OFF COMPILE_OPTIONS -w)
set(UTF8PROC_LIB zelbo_utf8proc)
set(UTF8PROC_INCLUDE ${utf8proc})

# The JSON library is headers only: an include folder holding just them, so that nothing else of
# the build machine's /usr/include can come in.
set(json_root ${CMAKE_BINARY_DIR}/include-json)
file(REMOVE_RECURSE ${json_root})
file(MAKE_DIRECTORY ${json_root})
file(CREATE_LINK /usr/include/nlohmann ${json_root}/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES ${json_root})

# The asset generator runs on the build machine.
set(ZELBO_EMBED_ASSETS ${CMAKE_BINARY_DIR}/host/embed_assets)
add_custom_command(OUTPUT ${ZELBO_EMBED_ASSETS}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/host
  COMMAND ${ZELBO_HOST_CXX} -std=c++20 -O1 ${CMAKE_SOURCE_DIR}/server/tools/embed_assets.cpp
    -o ${ZELBO_EMBED_ASSETS}
  DEPENDS ${CMAKE_SOURCE_DIR}/server/tools/embed_assets.cpp
  COMMENT "Building the asset generator for the build machine" VERBATIM)

# The platform layer's own tests, run under Wine by the Linux tests (tests/wine/), with
# GoogleTest compiled from the sources that Debian's googletest package installs.
function(zelbo_windows_tests)
  set(gtest /usr/src/googletest/googletest)
  add_library(zelbo_gtest STATIC ${gtest}/src/gtest-all.cc ${gtest}/src/gtest_main.cc)
  target_include_directories(zelbo_gtest PUBLIC ${gtest}/include PRIVATE ${gtest})
  set_target_properties(zelbo_gtest PROPERTIES UNITY_BUILD OFF COMPILE_OPTIONS "-w;-O0")
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/platform/*.cpp)
  add_executable(zelbo_platform_tests ${sources})
  target_include_directories(zelbo_platform_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests
    ${ZELBO_ROOTS}/platform)
  target_compile_options(zelbo_platform_tests PRIVATE -O0)
  target_link_libraries(zelbo_platform_tests PRIVATE zelbo_platform zelbo_gtest)
  # The reader's threads, which this runtime's thread-local storage once broke.
  add_executable(zelbo_reader_tests ${CMAKE_SOURCE_DIR}/tests/model/reader_threads_test.cpp)
  target_include_directories(zelbo_reader_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests
    ${ZELBO_ROOTS}/model)
  target_compile_options(zelbo_reader_tests PRIVATE -O0)
  target_link_libraries(zelbo_reader_tests PRIVATE zelbo_model zelbo_gtest)
endfunction()

# Zelbo.exe's resources (cmake/windows/zelbo.rc.in): the icon, the application manifest and the
# version information, its version read from server/version.cpp so that it has one home.
function(zelbo_windows_resources target)
  enable_language(RC)
  file(STRINGS ${CMAKE_SOURCE_DIR}/server/version.cpp record REGEX "zelbo-version:[0-9.]+")
  string(REGEX MATCH "zelbo-version:([0-9]+)\\.([0-9]+)\\.([0-9]+)" _ "${record}")
  if(NOT CMAKE_MATCH_COUNT EQUAL 3)
    message(FATAL_ERROR "server/version.cpp holds no version record \"zelbo-version:N.N.N\"")
  endif()
  set(ZELBO_VERSION ${CMAKE_MATCH_1}.${CMAKE_MATCH_2}.${CMAKE_MATCH_3})
  set(ZELBO_VERSION_QUAD ${ZELBO_VERSION}.0)
  set(ZELBO_VERSION_COMMAS ${CMAKE_MATCH_1},${CMAKE_MATCH_2},${CMAKE_MATCH_3},0)
  set(ZELBO_ICON ${CMAKE_SOURCE_DIR}/cmake/windows/zelbo.ico)
  set(ZELBO_MANIFEST ${CMAKE_BINARY_DIR}/generated/zelbo.manifest)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/windows/zelbo.manifest ${ZELBO_MANIFEST} @ONLY)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/windows/zelbo.rc.in
    ${CMAKE_BINARY_DIR}/generated/zelbo.rc @ONLY)
  target_sources(${target} PRIVATE ${CMAKE_BINARY_DIR}/generated/zelbo.rc)
  # The icon is read by the resource compiler, which CMake does not scan for it.
  set_property(SOURCE ${CMAKE_BINARY_DIR}/generated/zelbo.rc APPEND PROPERTY OBJECT_DEPENDS
    ${ZELBO_ICON} ${ZELBO_MANIFEST})
endfunction()
