# Batches the sources of libraries into files that each include a few of them: instrumented
# or sanitized code compiles slowly, and one compiler run for eight sources shares the cost of
# the headers they all read. Files whose file-local names clash with a neighbour's compile
# alone (list them in ALONE, relative to the source folder).
#   snowroll_batch_sources(TARGETS lib... ALONE file... SIZE n)
function(snowroll_batch_sources)
  cmake_parse_arguments(ARG "" "SIZE" "TARGETS;ALONE" ${ARGN})
  list(TRANSFORM ARG_ALONE PREPEND ${CMAKE_SOURCE_DIR}/)
  foreach(lib ${ARG_TARGETS})
    get_target_property(sources ${lib} SOURCES)
    set(kept)
    set(batch)
    set(batches)
    foreach(src ${sources})
      if(NOT IS_ABSOLUTE ${src})
        set(src ${CMAKE_SOURCE_DIR}/${src})
      endif()
      if(src IN_LIST ARG_ALONE OR NOT src MATCHES "\\.cpp$")
        list(APPEND kept ${src})
        continue()
      endif()
      list(APPEND batch ${src})
      list(LENGTH batch count)
      if(count EQUAL ARG_SIZE)
        string(REPLACE ";" "|" joined "${batch}")
        list(APPEND batches "${joined}")
        set(batch)
      endif()
    endforeach()
    if(batch)
      string(REPLACE ";" "|" joined "${batch}")
      list(APPEND batches "${joined}")
    endif()
    set(index 0)
    foreach(group IN LISTS batches)
      set(text "")
      string(REPLACE "|" ";" group "${group}")
      foreach(src ${group})
        string(APPEND text "#include \"${src}\"\n")
      endforeach()
      set(file ${CMAKE_BINARY_DIR}/batch/${lib}_${index}.cpp)
      file(CONFIGURE OUTPUT ${file} CONTENT "${text}")
      list(APPEND kept ${file})
      math(EXPR index "${index} + 1")
    endforeach()
    set_property(TARGET ${lib} PROPERTY SOURCES ${kept})
  endforeach()
endfunction()

# The files (library or test sources) that define file-local names a neighbour in the same
# target also defines.
set(SNOWROLL_BATCH_ALONE src/engine/physics/rigid_body.cpp src/engine/anim/pose_clip.cpp
  src/game/screens/upgrade_base.cpp src/engine/app/check_runner.cpp src/game/check/level_check.cpp
  src/engine/render/renderable.cpp src/engine/physics/physics_world.cpp
  tests/engine/app/screenshot_schedule_test.cpp tests/engine/core/world_fault_test.cpp
  tests/engine/core/world_hooks_test.cpp tests/engine/core/world_test.cpp
  tests/engine/render/shader_texture_test.cpp tests/engine/render/window_drawing_test.cpp
  tests/engine/tween/tween_test.cpp tests/game/check/level_rules_test.cpp
  tests/game/gameplay/level_end_test.cpp tests/game/screens/shop_carry_over_test.cpp
  tests/game/flow/start_panel_test.cpp tests/game/tutorial/tutorial_scene_test.cpp)
