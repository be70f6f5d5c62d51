# Lays out an empty placeholder file for every entry of the atlas list, so that a sprite loads
# exactly when the content names it (there is no art: an image records the names it shows).
#   cmake -DLIST=<SpriteAtlases.csv> -DOUT=<asset root>/Assets/RawAsset/Sprites -DSTAMP=<file> -P SpritePlaceholders.cmake
file(REMOVE_RECURSE ${OUT})
file(STRINGS ${LIST} lines)
foreach(line IN LISTS lines)
  if(line STREQUAL "" OR line MATCHES "^#")
    continue()
  endif()
  if(NOT line MATCHES "^\\|([^|]+)\\|([^|]+)$")
    message(FATAL_ERROR "${LIST}: an atlas row is |atlas|sprite: ${line}")
  endif()
  set(atlas ${CMAKE_MATCH_1})
  set(sprite ${CMAKE_MATCH_2})
  file(WRITE ${OUT}/${atlas}/${sprite}.png "")
endforeach()
file(WRITE ${STAMP} "")
