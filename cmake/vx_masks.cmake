# vx_mask_source(VAR KIND SYMBOL HEADER ASSET)
#
# Adds the build step that turns assets/masks/ASSET.pgm into module data
# (KIND table or packed, see tools/masks/masksource.cpp) in this folder's
# binary tree, and sets VAR to the generated source for vx_add_module's UNITS.
function(vx_mask_source var kind symbol header asset)
  set(input ${CMAKE_SOURCE_DIR}/assets/masks/${asset}.pgm)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${symbol}.cpp)
  add_custom_command(OUTPUT ${output}
    COMMAND vxmasksource ${kind} ${symbol} ${header} ${input} ${output}
    DEPENDS vxmasksource ${input}
    COMMENT "Mask data ${symbol} from ${asset}.pgm" VERBATIM)
  set(${var} ${output} PARENT_SCOPE)
endfunction()
