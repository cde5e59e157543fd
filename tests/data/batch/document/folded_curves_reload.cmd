// The flattened document read again: reading purges the unnamed curves without an extent.
SAVE folded_curves_resaved.geo
