// Both surfaces selected and mirrored in the centre plane as copies, then saved.
SELECT ALL
MIRROR XZ 0 COPY
SAVE gregory_mesh_saved.geo
