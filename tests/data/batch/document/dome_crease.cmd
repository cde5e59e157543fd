// The dome's six-sided face, patched with the default settings, written as IGES:
// crease_journey_check.py reads the two patches back from the file and measures the normal jump
// along the cut between them.
Objects.ExportIGES("dome.igs")
