// Nothing selected: the creator would wait for picks in the 3D view, so the run says so and fails
// before it saves.
cmdCreateDamageCase
Objects.Save("damage_case_unselected.geo")
