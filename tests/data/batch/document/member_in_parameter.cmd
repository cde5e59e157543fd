// A command's parameter that names a member the hull does not have fails the line: nothing is
// saved under the reference's text.
Objects.Save(Hull.Name)
Objects.Save(Hull.NoSuchMember)
