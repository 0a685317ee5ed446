# Runs at install time (cmake --install), so HOME and XDG_DATA_HOME are read then, never frozen at configure
# time. Set by the install rule (cmake/OrlInstall.cmake): ORL_VST3_BUNDLE, ORL_VST2_MODULE, ORL_PRESET_TREE.
#
#   no --prefix  (the prefix "~") the user's install: $HOME/.vst3, $HOME/.vst and the factory presets in
#                $XDG_DATA_HOME/Orlimax/QUENTA Vorlane/ (default ~/.local/share); a preset file already there is
#                never replaced. HOME unset, empty, relative or the root folder (/, //, /./), or XDG_DATA_HOME
#                set to the root folder, stops the install before anything is written.
#   --prefix P   a system or package install: P/lib/vst3 and P/lib/vst; no home folder is touched.
# Every destination is checked before the first file is copied: a file or a dangling link where a folder
# must be, or a folder where a module goes, stops the install with nothing written.
# DESTDIR is put in front of every destination, as for CMake's own install rules.

if(CMAKE_INSTALL_PREFIX STREQUAL "~")
  set(orl_home "$ENV{HOME}")
  if(NOT orl_home MATCHES "^/")
    message(FATAL_ERROR "HOME is not set to an absolute folder, so the user's plug-in folders (~/.vst3, ~/.vst) "
                        "are unknown; nothing was installed. Set HOME, or install for the system with "
                        "cmake --install <build dir> --prefix /usr (plug-ins go into <prefix>/lib/vst3 and "
                        "<prefix>/lib/vst).")
  endif()
  cmake_path(NORMAL_PATH orl_home OUTPUT_VARIABLE orl_normal)
  if(orl_normal STREQUAL "/")
    message(FATAL_ERROR "HOME is the root folder (${orl_home}), which is no user's home: the plug-ins would go "
                        "into /.vst3 and /.vst; nothing was installed. Set HOME, or install for the system with "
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
  cmake_path(NORMAL_PATH orl_data OUTPUT_VARIABLE orl_normal)
  if(orl_normal STREQUAL "/")
    message(FATAL_ERROR "XDG_DATA_HOME is the root folder (${orl_data}): the factory presets would go into "
                        "/Orlimax; nothing was installed. Set XDG_DATA_HOME to your data folder, or unset it "
                        "for ~/.local/share.")
  endif()
  string(REGEX REPLACE "/+$" "" orl_data "${orl_data}")
  set(orl_preset_dest "${orl_data}/Orlimax/QUENTA Vorlane")
else()
  set(orl_vst3_dest "${CMAKE_INSTALL_PREFIX}/lib/vst3")
  set(orl_vst2_dest "${CMAKE_INSTALL_PREFIX}/lib/vst")
  set(orl_preset_dest "")
endif()

# Each folder on the way must be a folder (or a link to one) or not be there yet; the first that is neither
# stops the install.
function(orl_check_folder folder what)
  set(path "${folder}")
  while(NOT IS_DIRECTORY "${path}")
    if(IS_SYMLINK "${path}" AND NOT EXISTS "${path}")
      message(FATAL_ERROR "Cannot install ${what}: \"${path}\" is a link that leads nowhere, and a folder is "
                          "needed there; nothing was installed.")
    elseif(EXISTS "${path}")
      message(FATAL_ERROR "Cannot install ${what}: \"${path}\" is not a folder, and a folder is needed there; "
                          "nothing was installed.")
    endif()
    get_filename_component(parent "${path}" DIRECTORY)
    if(parent STREQUAL path OR parent STREQUAL "")
      return()
    endif()
    set(path "${parent}")
  endwhile()
endfunction()

# The files one install(FILES|DIRECTORY) would write: their folders usable and none of them a folder.
# `sources` lists names relative to the build's own trees; a destination path never goes into a CMake list,
# which would split it at a ';' that HOME, XDG_DATA_HOME or DESTDIR may hold.
function(orl_check_files destination sources what)
  foreach(relative IN LISTS sources)
    set(target "$ENV{DESTDIR}${destination}/${relative}")
    if(IS_DIRECTORY "${target}")
      message(FATAL_ERROR "Cannot install ${what}: \"${target}\" is a folder; nothing was installed.")
    endif()
    get_filename_component(folder "${target}" DIRECTORY)
    orl_check_folder("${folder}" "${what}")
  endforeach()
endfunction()

get_filename_component(orl_bundle_name "${ORL_VST3_BUNDLE}" NAME)
file(GLOB_RECURSE orl_bundle_files RELATIVE "${ORL_VST3_BUNDLE}" "${ORL_VST3_BUNDLE}/*")
list(TRANSFORM orl_bundle_files PREPEND "${orl_bundle_name}/")
get_filename_component(orl_module_name "${ORL_VST2_MODULE}" NAME)
orl_check_files("${orl_vst3_dest}" "${orl_bundle_files}" "the VST 3 bundle")
orl_check_files("${orl_vst2_dest}" "${orl_module_name}" "the VST 2 module")

if(orl_preset_dest)
  # The files "Restore Factory Presets" writes, in their category folders; the user's own stay as they are.
  # Anything already under a preset's name is kept, a link too (dangling or not): nothing is written through it.
  file(GLOB_RECURSE orl_presets RELATIVE "${ORL_PRESET_TREE}" "${ORL_PRESET_TREE}/*.fxPreset")
  list(SORT orl_presets)
  set(orl_new_presets "")
  set(orl_kept 0)
  foreach(relative ${orl_presets})
    set(target "$ENV{DESTDIR}${orl_preset_dest}/${relative}")
    if(EXISTS "${target}" OR IS_SYMLINK "${target}")
      math(EXPR orl_kept "${orl_kept} + 1")
    else()
      list(APPEND orl_new_presets "${relative}")
    endif()
  endforeach()
  orl_check_files("${orl_preset_dest}" "${orl_new_presets}" "the factory presets")
endif()

file(INSTALL "${ORL_VST3_BUNDLE}" DESTINATION "${orl_vst3_dest}" USE_SOURCE_PERMISSIONS)
file(INSTALL "${ORL_VST2_MODULE}" DESTINATION "${orl_vst2_dest}" USE_SOURCE_PERMISSIONS)

if(orl_preset_dest)
  foreach(relative ${orl_new_presets})
    get_filename_component(folder "${orl_preset_dest}/${relative}" DIRECTORY)
    file(INSTALL "${ORL_PRESET_TREE}/${relative}" DESTINATION "${folder}" MESSAGE_NEVER)
  endforeach()
  list(LENGTH orl_new_presets orl_added)
  message(STATUS "Factory presets in ${orl_preset_dest}: ${orl_added} added, ${orl_kept} already there and kept")
endif()
