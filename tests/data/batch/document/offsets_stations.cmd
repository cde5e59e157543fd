// The B-spline hull's table of offsets with its sections typed as a range of 1,286 steps that
// have no four decimals and one more section among them: the document saved, the saved document
// reopened and saved again. Both files hold the sections as typed, one range and one value.
Objects.Save("stations_saved.geo")
Objects.open("stations_saved.geo")
Objects.Save("stations_second.geo")
