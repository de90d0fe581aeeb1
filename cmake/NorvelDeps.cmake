# SQLite 3 and SUNDIALS CVODE: Debian packages natively; for Windows the same versions
# cross-built by scripts/win-deps.sh into NORVEL_WIN_DEPS (outside the checkout).
if(WIN32)
  if(NOT NORVEL_WIN_DEPS)
    set(NORVEL_WIN_DEPS $ENV{HOME}/.cache/norvel/win64)
  endif()
  add_library(norvel::sqlite3 STATIC IMPORTED GLOBAL)
  set_target_properties(norvel::sqlite3 PROPERTIES
    IMPORTED_LOCATION ${NORVEL_WIN_DEPS}/lib/libsqlite3.a
    INTERFACE_INCLUDE_DIRECTORIES ${NORVEL_WIN_DEPS}/include)
  add_library(norvel::sundials INTERFACE IMPORTED GLOBAL)
  set_target_properties(norvel::sundials PROPERTIES
    INTERFACE_LINK_LIBRARIES "${NORVEL_WIN_DEPS}/lib/libsundials_cvode.a;${NORVEL_WIN_DEPS}/lib/libsundials_nvecserial.a"
    INTERFACE_INCLUDE_DIRECTORIES ${NORVEL_WIN_DEPS}/include)
else()
  find_package(SQLite3 REQUIRED)
  add_library(norvel::sqlite3 INTERFACE IMPORTED GLOBAL)
  set_target_properties(norvel::sqlite3 PROPERTIES INTERFACE_LINK_LIBRARIES SQLite::SQLite3)
  find_library(SUNDIALS_CVODE_LIB sundials_cvode REQUIRED)
  find_library(SUNDIALS_NVEC_LIB sundials_nvecserial REQUIRED)
  add_library(norvel::sundials INTERFACE IMPORTED GLOBAL)
  set_target_properties(norvel::sundials PROPERTIES
    INTERFACE_LINK_LIBRARIES "${SUNDIALS_CVODE_LIB};${SUNDIALS_NVEC_LIB}")
endif()
