# The install rule for both plug-in formats and the factory presets; where things go is decided at install
# time by cmake/InstallPlugins.cmake. Included once the targets exist.
#
# The default install prefix is "~": `cmake --install <build dir>` without --prefix is then the user's
# install (the plug-in folders in HOME and the factory presets), and any --prefix, /usr/local included, is a
# system or package install. Only CMake's untouched default becomes "~"; a prefix chosen when configuring
# (-DCMAKE_INSTALL_PREFIX=..., /usr/local too) is kept.
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
  # STRING: a PATH entry would turn "~" into the configuring user's home.
  set(CMAKE_INSTALL_PREFIX "~" CACHE STRING
      "Install prefix: ~ installs for the user (HOME); a folder P installs into P/lib/vst3 and P/lib/vst" FORCE)
endif()

if(NOT TARGET vst3_bundle OR NOT TARGET vst2_module OR NOT TARGET orl_factory_presets)
  return()
endif()
get_target_property(orl_preset_tree orl_factory_presets ORL_PRESET_TREE)

install(CODE "
  set(ORL_VST3_BUNDLE \"${ORL_VST3_BUNDLE}\")
  set(ORL_VST2_MODULE \"$<TARGET_FILE:vst2_module>\")
  set(ORL_PRESET_TREE \"${orl_preset_tree}\")
  include(\"${PROJECT_SOURCE_DIR}/cmake/InstallPlugins.cmake\")
")
