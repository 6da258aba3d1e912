// The settings operations come here.
