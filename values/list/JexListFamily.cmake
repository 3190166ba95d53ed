# The list family: one module per row of the table of list instances, generated into the build
# tree (build/values/list/JexList_<T>.h/.cc) and compiled into the framework's object library.
set(listTable ${CMAKE_CURRENT_LIST_DIR}/JexListMembers.table)
set(listGenerator ${CMAKE_CURRENT_LIST_DIR}/JexListGenerate.py)
set(listDirectory ${CMAKE_BINARY_DIR}/values/list)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${listTable} ${listGenerator})

find_package(Python3 REQUIRED COMPONENTS Interpreter)
execute_process(COMMAND ${Python3_EXECUTABLE} ${listGenerator} --rows ${listTable}
  OUTPUT_VARIABLE listRows RESULT_VARIABLE status ERROR_VARIABLE problem)
if(status)
  message(FATAL_ERROR "The table of list instances: ${problem}")
endif()
set(listOutputs)
set(listSources)
set(listHeaderDirectories)
while(listRows)
  list(POP_FRONT listRows element header)
  list(APPEND listOutputs ${listDirectory}/JexList_${element}.h ${listDirectory}/JexList_${element}.cc)
  list(APPEND listSources ${listDirectory}/JexList_${element}.cc)
  get_filename_component(headerDirectory ${CMAKE_SOURCE_DIR}/${header} DIRECTORY)
  list(APPEND listHeaderDirectories ${headerDirectory})
endwhile()
list(REMOVE_DUPLICATES listHeaderDirectories)

add_custom_command(OUTPUT ${listOutputs}
  COMMAND Python3::Interpreter ${listGenerator} ${listTable} ${listDirectory}
  DEPENDS ${listGenerator} ${listTable}
  COMMENT "Generating the list family"
  VERBATIM)
target_sources(JexFramework PRIVATE ${listSources})
target_include_directories(JexFramework PUBLIC ${listDirectory} ${CMAKE_CURRENT_LIST_DIR} ${listHeaderDirectories})
