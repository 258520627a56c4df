# The particle tests read the demo effect from the assembled demo tree
# (committed scripts and the dot drawn at build time).
add_dependencies(core_tests demo_assets)
target_compile_definitions(core_tests PRIVATE TRELLIS_DEMO_DIR="${TRELLIS_DEMO_DIR}")
