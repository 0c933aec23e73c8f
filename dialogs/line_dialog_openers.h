#pragma once
// How lines, faces, constraints and the traces of free-form curves and
// circles open their dialogs: ShowProperties on a line opens the Line
// Properties sheet on the segment a photo view shows (the project tree's
// way), on a face the Face dialog, on a constraint its kind's dialog, on a
// free-form or circle trace the Free Form Curve or Circle dialog. The
// document side passes its vObjectEditHost, which must outlive the
// registry's entries.

class vEntityDialogRegistry;
class vObjectEditHost;

void RegisterLineDialogs(vEntityDialogRegistry& registry, vObjectEditHost& host);
