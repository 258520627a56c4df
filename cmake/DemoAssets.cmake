# The demo asset tree the run command uses: demo/ as committed, plus the
# content our own tools generate at build time (images, animations, fonts,
# sounds), assembled in <build>/demo. Nothing generated is committed.
set(TRELLIS_DEMO_DIR ${PROJECT_BINARY_DIR}/demo)

add_custom_target(demo_assets ALL
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/demo ${TRELLIS_DEMO_DIR}
  COMMENT "Assembling the demo asset tree"
  VERBATIM)

# trellis_demo_generate(<name>
#                       OUTPUTS <paths relative to the demo tree>...
#                       COMMAND <command and arguments>...
#                       [DEPENDS <files or targets>...])
# Runs the command in the demo tree whenever its outputs are missing or older
# than what it depends on; the folders of the outputs exist when it runs.
function(trellis_demo_generate name)
  cmake_parse_arguments(GEN "" "" "OUTPUTS;COMMAND;DEPENDS" ${ARGN})
  set(outputs)
  set(folders)
  foreach(rel ${GEN_OUTPUTS})
    list(APPEND outputs ${TRELLIS_DEMO_DIR}/${rel})
    get_filename_component(folder ${TRELLIS_DEMO_DIR}/${rel} DIRECTORY)
    list(APPEND folders ${folder})
  endforeach()
  list(REMOVE_DUPLICATES folders)
  add_custom_command(OUTPUT ${outputs}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folders}
    COMMAND ${GEN_COMMAND}
    DEPENDS ${GEN_DEPENDS}
    WORKING_DIRECTORY ${TRELLIS_DEMO_DIR}
    COMMENT "Generating demo content: ${name}"
    VERBATIM)
  add_custom_target(demo_${name} DEPENDS ${outputs})
  add_dependencies(demo_assets demo_${name})
endfunction()
