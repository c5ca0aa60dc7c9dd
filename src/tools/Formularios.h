#pragma once

// Registers the screens of the tools (eligible farms, number tools, data and chip imports, the legacy import,
// the entry-type update, the backgrounds) with the form registry.
void registrarFormulariosFerramentas();
