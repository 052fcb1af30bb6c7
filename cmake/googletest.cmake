# Where the tests find GoogleTest. The native build uses the installed library (Debian:
# libgtest-dev); the cross build compiles GoogleTest from its source (Debian: googletest,
# in /usr/src/googletest; -DVORNALE_GTEST_SOURCE=<folder> names another), as no Windows
# build of it is installed.
#
# find_googletest(<found> <hint>) sets <found> to whether it is there, and <hint> to how to
# get it when it is not.
function(find_googletest found hint)
  if(CMAKE_CROSSCOMPILING)
    set(VORNALE_GTEST_SOURCE /usr/src/googletest CACHE PATH
      "GoogleTest's source folder, compiled for the cross build")
    if(EXISTS ${VORNALE_GTEST_SOURCE}/CMakeLists.txt)
      set(${found} ON PARENT_SCOPE)
    else()
      set(${found} OFF PARENT_SCOPE)
      set(${hint} "its source is not in ${VORNALE_GTEST_SOURCE}: install it (Debian: \
apt-get install googletest) or pass -DVORNALE_GTEST_SOURCE=<GoogleTest's source folder>"
        PARENT_SCOPE)
    endif()
  else()
    find_package(GTest QUIET)
    set(${found} ${GTest_FOUND} PARENT_SCOPE)
    set(${hint} "install it (Debian: apt-get install libgtest-dev) or pass \
-DCMAKE_PREFIX_PATH=<where it is installed>" PARENT_SCOPE)
  endif()
endfunction()
