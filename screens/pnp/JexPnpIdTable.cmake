# JexPnpId's table: the rows of the checked-in pnp.ids snapshot, generated into the build tree
# (build/screens/pnp/JexPnpIdTable.inc) and included by screens/JexPnpId.cc.
# scripts/refresh-pnp-ids takes a new snapshot.
set(pnpSnapshot ${CMAKE_CURRENT_LIST_DIR}/pnp.ids)
set(pnpGenerator ${CMAKE_CURRENT_LIST_DIR}/JexPnpIdGenerate.py)
set(pnpDirectory ${CMAKE_BINARY_DIR}/screens/pnp)
set(pnpTable ${pnpDirectory}/JexPnpIdTable.inc)

find_package(Python3 REQUIRED COMPONENTS Interpreter)
file(MAKE_DIRECTORY ${pnpDirectory})
add_custom_command(OUTPUT ${pnpTable}
  COMMAND Python3::Interpreter ${pnpGenerator} ${pnpSnapshot} ${pnpTable}
  DEPENDS ${pnpGenerator} ${pnpSnapshot}
  COMMENT "Generating the Plug and Play id table"
  VERBATIM)
# The framework's object library is made in values/: a rule made here reaches its sources only
# through a target of this folder.
add_custom_target(JexPnpIdTable DEPENDS ${pnpTable})
add_dependencies(JexFramework JexPnpIdTable)
target_include_directories(JexFramework PRIVATE ${pnpDirectory})
