#pragma once
// Every model entity's property dialog, registered as the program opens
// them: objects, points, materials, lines and faces, photos with their
// lens and station. The lens calibration that a photo's dialogs may ask
// for starts through its command once they have closed.

class vEntityDialogRegistry;
class vObjectEditHost;

void RegisterEntityDialogs(vEntityDialogRegistry& registry, vObjectEditHost& host);
