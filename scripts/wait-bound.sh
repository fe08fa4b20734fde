# The one bound on every wait of the tests and of their sessions for an event to come (a window
# mapped, a name owned on the bus, a file written, a process ended), in seconds: generous for a
# loaded 2-core machine, so that a wait runs out only when its event never comes.
waitSeconds=60
