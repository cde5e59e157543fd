// A box barge, 24 x 8 x 3 m, with a hold and a wing tank: the two compartments, selected, become
// one damage case; the material library and the space arrangement are asked for (headless they
// show nothing; the arrangement, left without records, is not kept); saved, reopened and the case
// found again.
Hold.Selected = True
WingTank.Selected = True
cmdCreateDamageCase
Print DamageCase1.Name
cmdEditMaterials
cmdEditSpaceArrangement
Objects.Save("damage_barge_saved.geo")
Objects.Open("damage_barge_saved.geo")
Print DamageCase1.Type
