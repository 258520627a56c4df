# The demo asset tree the run command uses: demo/ as committed, plus the
# content our own tools generate at build time (images, animations, fonts,
# sounds), assembled in <build>/demo. Nothing generated is committed.
set(TRELLIS_DEMO_DIR ${PROJECT_BINARY_DIR}/demo)

# The committed files are copied again only when one of them changed (an added
# or removed file reconfigures, see scripts/build.sh).
file(GLOB_RECURSE trellis_demo_sources "${PROJECT_SOURCE_DIR}/demo/*")
set(trellis_demo_stamp ${PROJECT_BINARY_DIR}/demo_assembled.stamp)
add_custom_command(OUTPUT ${trellis_demo_stamp}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/demo ${TRELLIS_DEMO_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${trellis_demo_stamp}
  DEPENDS ${trellis_demo_sources}
  COMMENT "Assembling the demo asset tree"
  VERBATIM)
add_custom_target(demo_assets ALL DEPENDS ${trellis_demo_stamp})

# trellis_demo_generate(<name>
#                       OUTPUTS <paths relative to the demo tree>...
#                       COMMAND <command and arguments>...
#                       [DEPENDS <files or targets>...])
# Runs the command in the demo tree whenever its outputs are missing or older
# than what it depends on; the folders of the outputs exist when it runs.
# An output that demo/ also holds (a modder's picture, a room's set-up moved)
# is the committed file: it is copied over what the command made each time
# the command runs.
function(trellis_demo_generate name)
  cmake_parse_arguments(GEN "" "" "OUTPUTS;COMMAND;DEPENDS" ${ARGN})
  set(outputs)
  set(folders)
  set(committed)
  foreach(rel ${GEN_OUTPUTS})
    list(APPEND outputs ${TRELLIS_DEMO_DIR}/${rel})
    get_filename_component(folder ${TRELLIS_DEMO_DIR}/${rel} DIRECTORY)
    list(APPEND folders ${folder})
    if(EXISTS ${PROJECT_SOURCE_DIR}/demo/${rel})
      list(APPEND committed COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/demo/${rel} ${TRELLIS_DEMO_DIR}/${rel})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES folders)
  add_custom_command(OUTPUT ${outputs}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folders}
    COMMAND ${GEN_COMMAND}
    ${committed}
    DEPENDS ${GEN_DEPENDS}
    WORKING_DIRECTORY ${TRELLIS_DEMO_DIR}
    COMMENT "Generating demo content: ${name}"
    VERBATIM)
  add_custom_target(demo_${name} DEPENDS ${outputs})
  add_dependencies(demo_assets demo_${name})
endfunction()
