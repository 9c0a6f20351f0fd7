# One line per gauge module.
add_gauge(engine/brisa_exhaust_temp)
add_gauge(controls/talvo_starter)
add_gauge(flight/corvane_horizon)
add_gauge(flight/corvane_nav_situation)
add_gauge(flight/corvane_altitude)
add_gauge(flight/brisa_airspeed)
add_gauge(flight/brisa_machmeter)
add_gauge(flight/brisa_climb_rate)
