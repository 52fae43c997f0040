# Run by cpack after it has installed the game into its staging folder, before it packs: a
# Debian package keeps a game's executable in /usr/games. Its data stays in /usr/share/carpark,
# which it reaches from there as it does from /usr/bin.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(staged ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
  file(MAKE_DIRECTORY ${staged}/games)
  file(RENAME ${staged}/bin/carpark ${staged}/games/carpark)
  file(REMOVE_RECURSE ${staged}/bin)  # nothing else is in it
endif()
