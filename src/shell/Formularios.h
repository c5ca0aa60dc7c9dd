#pragma once

// Registers the screens of the application core with the form registry (the main menu opens them by name).
void registrarFormulariosCore();
