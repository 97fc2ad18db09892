// The Qt implementation of the platform goes here.
