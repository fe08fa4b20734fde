# Debian ships googletest for the host only, so a cross build compiles it from the sources that
# the googletest package installs, into this build; it names its targets as find_package(GTest)
# does (GTest::gtest, GTest::gtest_main).
set(TOLVEX_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "googletest's source tree")
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${TOLVEX_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# Discovery at test time, not build time, so that Wine runs in the prefix of the test run.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
