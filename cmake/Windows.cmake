# What the Windows build (cmake/mingw-w64-i686.cmake) finds instead of the Linux packages: GoogleTest
# built from Debian's source package, libgcrypt for the runtime's cryptography, and the compiler's
# run-time DLLs, which are copied beside the modules so that the programs start under Wine.

# GoogleTest as static libraries of this build (its own CMake names them GTest::gtest and
# GTest::gtest_main).
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(CR_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest's sources (Debian package googletest)")
if(NOT EXISTS ${CR_GTEST_SOURCE_DIR}/CMakeLists.txt)
  message(FATAL_ERROR "GoogleTest's sources are missing from ${CR_GTEST_SOURCE_DIR} (Debian package googletest)")
endif()
add_subdirectory(${CR_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
# The tests use GoogleMock's matchers, which are headers, as the Linux build finds them beside
# GoogleTest's.
target_include_directories(gtest SYSTEM INTERFACE ${CR_GTEST_SOURCE_DIR}/googlemock/include)

find_library(CR_GCRYPT_LIBRARY NAMES gcrypt REQUIRED)
find_path(CR_GCRYPT_INCLUDE_DIR gcrypt.h REQUIRED)
add_library(Cr::gcrypt UNKNOWN IMPORTED)
set_target_properties(Cr::gcrypt PROPERTIES IMPORTED_LOCATION ${CR_GCRYPT_LIBRARY}
                                            INTERFACE_INCLUDE_DIRECTORIES ${CR_GCRYPT_INCLUDE_DIR})

# The DLLs every module and program of this build loads besides the system's own: the compiler's C++
# run time (shared, so that exceptions cross modules), its thread library, libgcrypt and its error
# library. They are copied into the output folder once.
set(CR_RUNTIME_DLLS)
foreach(dll libgcc_s_dw2-1.dll libstdc++-6.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll} OUTPUT_VARIABLE path
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
    message(FATAL_ERROR "The compiler does not know where ${dll} is")
  endif()
  file(REAL_PATH ${path} path)
  list(APPEND CR_RUNTIME_DLLS ${path})
endforeach()
foreach(dll libgcrypt-20.dll libgpg-error-0.dll)
  find_file(CR_DLL_${dll} ${dll} PATH_SUFFIXES bin REQUIRED)
  list(APPEND CR_RUNTIME_DLLS ${CR_DLL_${dll}})
endforeach()
set(copied)
foreach(dll ${CR_RUNTIME_DLLS})
  get_filename_component(name ${dll} NAME)
  add_custom_command(OUTPUT ${CR_BIN_DIR}/${name} COMMAND ${CMAKE_COMMAND} -E copy ${dll} ${CR_BIN_DIR}/${name}
                     DEPENDS ${dll} VERBATIM)
  list(APPEND copied ${CR_BIN_DIR}/${name})
endforeach()
add_custom_target(cr_runtime_dlls ALL DEPENDS ${copied})
