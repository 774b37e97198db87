# ks_add_gresource(<target> <xml>) compiles a GResource bundle into a static library.
function(ks_add_gresource target xml)
  get_filename_component(srcdir ${xml} DIRECTORY)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}.c)
  execute_process(
    COMMAND ${GLIB_COMPILE_RESOURCES} --sourcedir=${srcdir} --generate-dependencies ${xml}
    OUTPUT_VARIABLE deps OUTPUT_STRIP_TRAILING_WHITESPACE)
  string(REPLACE "\n" ";" deps "${deps}")
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${GLIB_COMPILE_RESOURCES} --sourcedir=${srcdir} --generate-source
            --manual-register --c-name ${target} --target=${out} ${xml}
    DEPENDS ${xml} ${deps}
    COMMENT "Compiling resources ${xml}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${xml})
  add_library(${target} STATIC ${out})
  target_link_libraries(${target} PUBLIC PkgConfig::GLIBMM)
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
endfunction()
