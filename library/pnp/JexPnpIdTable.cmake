# JexPnpId's table: the rows of the checked-in pnp.ids snapshot, generated into the build tree
# (build/library/pnp/JexPnpIdTable.inc) and included by library/JexPnpId.cc.
# scripts/refresh-pnp-ids takes a new snapshot.
set(pnpSnapshot ${CMAKE_CURRENT_LIST_DIR}/pnp.ids)
set(pnpGenerator ${CMAKE_CURRENT_LIST_DIR}/JexPnpIdGenerate.py)
set(pnpDirectory ${CMAKE_BINARY_DIR}/library/pnp)
set(pnpTable ${pnpDirectory}/JexPnpIdTable.inc)

find_package(Python3 REQUIRED COMPONENTS Interpreter)
file(MAKE_DIRECTORY ${pnpDirectory})
add_custom_command(OUTPUT ${pnpTable}
  COMMAND Python3::Interpreter ${pnpGenerator} ${pnpSnapshot} ${pnpTable}
  DEPENDS ${pnpGenerator} ${pnpSnapshot}
  COMMENT "Generating the Plug and Play id table"
  VERBATIM)
target_sources(JexLibraries PRIVATE ${pnpTable})
target_include_directories(JexLibraries PRIVATE ${pnpDirectory})
