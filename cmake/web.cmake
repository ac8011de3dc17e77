# The browser build: WebAssembly + WebGL 2 through emscripten. Included from CMakeLists.txt
# in place of the system's pkg-config look-ups; provides the same target names, built from
# the libraries scripts/web-setup put in build/web-deps/prefix.
set(SNOWROLL_WEB_PREFIX "${CMAKE_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH
  "Where scripts/web-setup installed SDL2, Bullet and ImGui for wasm")
if(NOT EXISTS "${SNOWROLL_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "No wasm SDL2 in ${SNOWROLL_WEB_PREFIX}: run scripts/web-setup first")
endif()

# Header-only libraries come from the host's Debian packages. Only their own folders are put
# on the path (never /usr/include, whose glibc headers would shadow the wasm libc), and as
# system headers, so their warnings under this compiler do not fail our -Werror build.
set(SNOWROLL_WEB_HOST_HEADERS "${CMAKE_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${SNOWROLL_WEB_HOST_HEADERS}")
foreach(dir glm nlohmann)
  if(NOT EXISTS "${SNOWROLL_WEB_HOST_HEADERS}/${dir}")
    file(CREATE_LINK "/usr/include/${dir}" "${SNOWROLL_WEB_HOST_HEADERS}/${dir}" SYMBOLIC)
  endif()
endforeach()

function(snowroll_web_library name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  cmake_parse_arguments(ARG "" "" "INCLUDES;LIBS;OPTIONS" ${ARGN})
  set_target_properties(${name} PROPERTIES
    INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${ARG_INCLUDES}"
    INTERFACE_INCLUDE_DIRECTORIES "${ARG_INCLUDES}"
    INTERFACE_LINK_LIBRARIES "${ARG_LIBS}"
    INTERFACE_COMPILE_OPTIONS "${ARG_OPTIONS}")
endfunction()

set(_lib "${SNOWROLL_WEB_PREFIX}/lib")
set(_inc "${SNOWROLL_WEB_PREFIX}/include")
snowroll_web_library(PkgConfig::SDL2 INCLUDES "${_inc}/SDL2" LIBS "${_lib}/libSDL2.a")
# The GL entry points come straight from WebGL 2; web/include/epoxy maps the loader onto GLES 3.
snowroll_web_library(PkgConfig::EPOXY INCLUDES "${CMAKE_SOURCE_DIR}/web/include")
snowroll_web_library(PkgConfig::BULLET INCLUDES "${_inc}/bullet"
  LIBS "${_lib}/libBulletDynamics.a;${_lib}/libBulletCollision.a;${_lib}/libLinearMath.a")
snowroll_web_library(PkgConfig::IMGUI INCLUDES "${_inc}/imgui" LIBS "${_lib}/libimgui.a")
snowroll_web_library(glm::glm INCLUDES "${SNOWROLL_WEB_HOST_HEADERS}")
snowroll_web_library(nlohmann_json::nlohmann_json INCLUDES "${SNOWROLL_WEB_HOST_HEADERS}")
# One thread in the browser: std::thread is not used on this path, so nothing to link.
snowroll_web_library(Threads::Threads)

# Exceptions are JavaScript-based: the toolchain's prebuilt libc++ has no wasm-exception flavour.
add_compile_options(-fexceptions)
# The shader loader writes GLSL ES 3.00 preambles for WebGL 2.
add_compile_definitions(SNOWROLL_GLES)
add_link_options(-fexceptions)

# Link settings of the game itself, applied once CMakeLists.txt has declared the target.
function(snowroll_web_link_game)
  # "$" does not survive CMake's command lines, so this list goes through a response file.
  file(WRITE "${CMAKE_BINARY_DIR}/web-library-funcs.json" "[\"$autoResumeAudioContext\",\"$dynCall\"]")
  set_target_properties(snowroll PROPERTIES SUFFIX ".js")
  target_link_options(snowroll PRIVATE
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1
    -sEXIT_RUNTIME=1 -sINVOKE_RUN=1 -sFORCE_FILESYSTEM=1
    "-sEXPORTED_RUNTIME_METHODS=[\"FS\",\"IDBFS\",\"callMain\"]"
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/web-library-funcs.json"
    -lidbfs.js
    # Repeated options are merged by CMake unless each pair is one SHELL: item.
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
    "SHELL:--preload-file /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
    "SHELL:--preload-file /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")
  # The page that hosts the game sits next to it.
  add_custom_command(TARGET snowroll POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/web/index.html
      $<TARGET_FILE_DIR:snowroll>/index.html)
  set_property(TARGET snowroll APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/index.html)
endfunction()
cmake_language(DEFER CALL snowroll_web_link_game)
