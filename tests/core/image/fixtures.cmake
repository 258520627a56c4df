# Image fixtures are written at build time by tools/image_fixtures into
# <build>/image_fixtures, and the JPEG-2000 ones made from its PNG sources by
# opj_compress (jp2_<n>.jp2 and jp2_<n>.j2k with n = 1..4 components). The
# test binaries find them through TRELLIS_IMAGE_FIXTURE_DIR.
set(image_fixture_dir ${CMAKE_CURRENT_BINARY_DIR}/image_fixtures)
set(image_fixture_stamp ${image_fixture_dir}/fixtures.stamp)
set(image_fixture_commands)
foreach(n 1 2 3 4)
  foreach(ext jp2 j2k)
    list(APPEND image_fixture_commands
         COMMAND ${OPJ_COMPRESS} -n 2 -i jp2_source${n}.png -o jp2_${n}.${ext})
  endforeach()
endforeach()
add_custom_command(
  OUTPUT ${image_fixture_stamp}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${image_fixture_dir}
  COMMAND image_fixtures tests ${image_fixture_dir}
  ${image_fixture_commands}
  COMMAND ${CMAKE_COMMAND} -E touch ${image_fixture_stamp}
  WORKING_DIRECTORY ${image_fixture_dir}
  DEPENDS image_fixtures
  COMMENT "Writing the image fixtures"
  VERBATIM)
add_custom_target(image_fixture_files DEPENDS ${image_fixture_stamp})
foreach(target core_tests platform_tests)
  if(TARGET ${target})
    add_dependencies(${target} image_fixture_files)
    target_compile_definitions(${target} PRIVATE TRELLIS_IMAGE_FIXTURE_DIR="${image_fixture_dir}")
  endif()
endforeach()
