# Animation fixtures are drawn at build time by tools/anim_sheets into
# <build>/anim_fixtures: sheet.png, sheet.xml and sheet.anm (eight numbered
# 32x32 frames) and hit.png (8x8, one transparent texel). The test binaries
# find them through TRELLIS_ANIM_FIXTURE_DIR.
set(anim_fixture_dir ${CMAKE_CURRENT_BINARY_DIR}/anim_fixtures)
set(anim_fixture_files ${anim_fixture_dir}/sheet.png ${anim_fixture_dir}/sheet.xml
    ${anim_fixture_dir}/sheet.anm ${anim_fixture_dir}/hit.png)
add_custom_command(
  OUTPUT ${anim_fixture_files}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${anim_fixture_dir}
  COMMAND anim_sheets tests ${anim_fixture_dir}
  DEPENDS anim_sheets
  COMMENT "Drawing the animation fixtures"
  VERBATIM)
add_custom_target(anim_fixture_files DEPENDS ${anim_fixture_files})
foreach(target core_tests platform_tests)
  if(TARGET ${target})
    add_dependencies(${target} anim_fixture_files)
    target_compile_definitions(${target} PRIVATE TRELLIS_ANIM_FIXTURE_DIR="${anim_fixture_dir}")
  endif()
endforeach()
