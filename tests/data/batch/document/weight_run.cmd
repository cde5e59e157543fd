// A small yacht's weight estimate kept in its document: an engine placed on the hull's box
// centre with a typed height, a free crew load, a deckhouse side mirrored to both sides, a
// mirrored tank and the steel plating of hull and deckhouse. The totals are shown by the
// command; the tank is made taller through its members, the totals follow, and the estimate is
// saved and read back.
cmdWeightEstimate
Tank.Height = 1
cmdWeightEstimate
Objects.Save("weight_saved.geo")
Objects.Open("weight_saved.geo")
cmdWeightEstimate
