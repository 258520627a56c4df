# The particle golden image draws the demo effect from the assembled demo
# tree (the committed script and the dot drawn at build time).
add_dependencies(platform_tests demo_assets)
target_compile_definitions(platform_tests PRIVATE TRELLIS_DEMO_DIR="${TRELLIS_DEMO_DIR}")
