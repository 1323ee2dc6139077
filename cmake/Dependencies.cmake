# Imported targets for the Debian packages the project builds on.
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
find_package(pugixml REQUIRED)

find_package(wxWidgets 3.2 REQUIRED COMPONENTS webview aui html adv xml core base)
add_library(tessivo_wx INTERFACE)
target_include_directories(tessivo_wx SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
target_compile_definitions(tessivo_wx INTERFACE ${wxWidgets_DEFINITIONS})
separate_arguments(_wx_cxx_flags UNIX_COMMAND "${wxWidgets_CXX_FLAGS}")
target_compile_options(tessivo_wx INTERFACE ${_wx_cxx_flags})
target_link_libraries(tessivo_wx INTERFACE ${wxWidgets_LIBRARIES})
add_library(tessivo::wx ALIAS tessivo_wx)

# Firebird ships no CMake or pkg-config file: headers in /usr/include/firebird.
find_path(FIREBIRD_INCLUDE_DIR firebird/Interface.h REQUIRED)
find_library(FIREBIRD_CLIENT_LIBRARY fbclient REQUIRED)
add_library(tessivo_firebird INTERFACE)
target_include_directories(tessivo_firebird SYSTEM INTERFACE ${FIREBIRD_INCLUDE_DIR})
target_link_libraries(tessivo_firebird INTERFACE ${FIREBIRD_CLIENT_LIBRARY} Threads::Threads)
add_library(tessivo::firebird ALIAS tessivo_firebird)

find_package(PkgConfig REQUIRED)
# Workbooks are written with libxlsxwriter; documents and workbook templates
# are zip packages changed in place with libzip.
pkg_check_modules(XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)

find_path(SODIUM_INCLUDE_DIR sodium.h REQUIRED)
find_library(SODIUM_LIBRARY sodium REQUIRED)
add_library(tessivo_sodium INTERFACE)
target_include_directories(tessivo_sodium SYSTEM INTERFACE ${SODIUM_INCLUDE_DIR})
target_link_libraries(tessivo_sodium INTERFACE ${SODIUM_LIBRARY})
add_library(tessivo::sodium ALIAS tessivo_sodium)

if(TESSIVO_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(TESSIVO_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
