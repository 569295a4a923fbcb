# velor_add_test(NAME name SOURCES ... LIBS ... [GUI] [SERVER])
# Builds one GoogleTest executable and registers each of its cases with ctest.
# The test mains set up the environment (offscreen platform, output and data
# folders), so the cases run the same from ctest and by hand.
# SERVER: the cases also reach the private PostgreSQL cluster that ctest
# starts for the run (tests/CMakeLists.txt): VELOR_TEST_SERVER holds its URI
# and PGPASSFILE its login. Without VELOR_SERVER_TESTS they see neither and
# run on the embedded engine only.
function(velor_add_test)
  if(NOT VELOR_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "GUI;SERVER" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest)
  if(T_GUI)
    target_link_libraries(${T_NAME} PRIVATE velor_testmain_gui Qt6::Test)
  else()
    target_link_libraries(${T_NAME} PRIVATE velor_testmain)
  endif()
  set(server_props)
  if(T_SERVER AND VELOR_SERVER_TESTS)
    set(server_props FIXTURES_REQUIRED VelorServer
      ENVIRONMENT "VELOR_TEST_SERVER=${VELOR_TEST_SERVER_URI}"
      ENVIRONMENT_MODIFICATION "PGPASSFILE=set:${VELOR_TEST_SERVER_DIR}/pgpass")
  endif()
  gtest_discover_tests(${T_NAME}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 600 ${server_props})
endfunction()
