// An image plane with its picture and one without: read and saved again unchanged.
SAVE image_planes_saved.geo
