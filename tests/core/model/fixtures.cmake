# Model-file fixtures are kept as protobuf text and encoded at build time:
# fixtures/<name>.<Message>.txt becomes <build>/model_fixtures/<name>.bin, a
# serialised TlProtoBuf.<Message>. core_tests finds them through
# TRELLIS_MODEL_FIXTURE_DIR.
if(NOT TARGET core_tests)
  return()
endif()
file(GLOB model_fixture_texts "${CMAKE_CURRENT_LIST_DIR}/fixtures/*.txt")
file(GLOB model_fixture_protos "${PROJECT_SOURCE_DIR}/core/model/proto/*.proto")
set(model_fixture_dir ${CMAKE_CURRENT_BINARY_DIR}/model_fixtures)
set(model_fixture_bins)
foreach(text ${model_fixture_texts})
  get_filename_component(stem ${text} NAME_WLE)          # <name>.<Message>
  get_filename_component(message_type ${stem} LAST_EXT)  # .<Message>
  get_filename_component(name ${stem} NAME_WLE)          # <name>
  string(SUBSTRING ${message_type} 1 -1 message_type)
  set(bin ${model_fixture_dir}/${name}.bin)
  add_custom_command(
    OUTPUT ${bin}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${model_fixture_dir}
    COMMAND sh -c "\"$0\" --proto_path=\"$1\" --encode=TlProtoBuf.$2 $3 < \"$4\" > \"$5\""
            ${PROTOC_EXECUTABLE} ${PROJECT_SOURCE_DIR} ${message_type}
            core/model/proto/p3dfile.proto ${text} ${bin}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    DEPENDS ${text} ${model_fixture_protos}
    COMMENT "Encoding model fixture ${name}"
    VERBATIM)
  list(APPEND model_fixture_bins ${bin})
endforeach()
add_custom_target(model_fixtures DEPENDS ${model_fixture_bins})
add_dependencies(core_tests model_fixtures)
target_compile_definitions(core_tests PRIVATE TRELLIS_MODEL_FIXTURE_DIR="${model_fixture_dir}")

# The walking character that model_writer makes at build time
# (<build>/model_files).
add_dependencies(core_tests model_files)
target_compile_definitions(core_tests PRIVATE TRELLIS_MODEL_FILE_DIR="${TRELLIS_MODEL_FILE_DIR}")
# The tests check the loaded character against its description.
target_sources(core_tests PRIVATE ${PROJECT_SOURCE_DIR}/tools/model_writer/walking_character.cpp)
