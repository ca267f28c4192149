// The one-time start-up sequence that builds every global table.
#pragma once

void initialiseTables();
