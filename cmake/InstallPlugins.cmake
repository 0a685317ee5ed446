# Runs at install time (cmake --install), so HOME and XDG_DATA_HOME are read then, never frozen at configure
# time. Set by the install rule (cmake/OrlInstall.cmake): ORL_VST3_BUNDLE, ORL_VST2_MODULE, ORL_PRESET_TREE.
#
#   no --prefix  (the prefix "~") the user's install: $HOME/.vst3, $HOME/.vst and the factory presets in
#                $XDG_DATA_HOME/Orlimax/QUENTA Vorlane/ (default ~/.local/share); a preset file already there is
#                never replaced. HOME unset, empty or relative stops the install before anything is written.
#   --prefix P   a system or package install: P/lib/vst3 and P/lib/vst; no home folder is touched.
# DESTDIR is put in front of every destination, as for CMake's own install rules.

if(CMAKE_INSTALL_PREFIX STREQUAL "~")
  set(orl_home "$ENV{HOME}")
  if(NOT orl_home MATCHES "^/")
    message(FATAL_ERROR "HOME is not set to an absolute folder, so the user's plug-in folders (~/.vst3, ~/.vst) "
                        "are unknown; nothing was installed. Set HOME, or install for the system with "
                        "cmake --install <build dir> --prefix /usr (plug-ins go into <prefix>/lib/vst3 and "
                        "<prefix>/lib/vst).")
  endif()
  string(REGEX REPLACE "/+$" "" orl_home "${orl_home}")
  set(orl_vst3_dest "${orl_home}/.vst3")
  set(orl_vst2_dest "${orl_home}/.vst")
  set(orl_data "$ENV{XDG_DATA_HOME}")
  if(NOT orl_data MATCHES "^/")
    set(orl_data "${orl_home}/.local/share")
  endif()
  string(REGEX REPLACE "/+$" "" orl_data "${orl_data}")
  set(orl_preset_dest "${orl_data}/Orlimax/QUENTA Vorlane")
else()
  set(orl_vst3_dest "${CMAKE_INSTALL_PREFIX}/lib/vst3")
  set(orl_vst2_dest "${CMAKE_INSTALL_PREFIX}/lib/vst")
  set(orl_preset_dest "")
endif()

file(INSTALL "${ORL_VST3_BUNDLE}" DESTINATION "${orl_vst3_dest}" USE_SOURCE_PERMISSIONS)
file(INSTALL "${ORL_VST2_MODULE}" DESTINATION "${orl_vst2_dest}" USE_SOURCE_PERMISSIONS)

if(orl_preset_dest)
  # The files "Restore Factory Presets" writes, in their category folders; the user's own stay as they are.
  file(GLOB_RECURSE orl_presets RELATIVE "${ORL_PRESET_TREE}" "${ORL_PRESET_TREE}/*.fxPreset")
  list(SORT orl_presets)
  set(orl_added 0)
  set(orl_kept 0)
  foreach(relative ${orl_presets})
    set(target "$ENV{DESTDIR}${orl_preset_dest}/${relative}")
    if(EXISTS "${target}" OR IS_SYMLINK "${target}")
      math(EXPR orl_kept "${orl_kept} + 1")
      continue()
    endif()
    get_filename_component(folder "${orl_preset_dest}/${relative}" DIRECTORY)
    file(INSTALL "${ORL_PRESET_TREE}/${relative}" DESTINATION "${folder}" MESSAGE_NEVER)
    math(EXPR orl_added "${orl_added} + 1")
  endforeach()
  message(STATUS "Factory presets in ${orl_preset_dest}: ${orl_added} added, ${orl_kept} already there and kept")
endif()
