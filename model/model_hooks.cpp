#include "model/model_hooks.h"

namespace {

vEntityDialogHost* g_dialogHost = nullptr;
vPositionFactSink* g_factSink = nullptr;
vPhotoFactSink* g_photoFactSink = nullptr;

}  // namespace

void InstallEntityDialogHost(vEntityDialogHost* host) { g_dialogHost = host; }
vEntityDialogHost* GetEntityDialogHost() { return g_dialogHost; }

void InstallPositionFactSink(vPositionFactSink* sink) { g_factSink = sink; }
vPositionFactSink* GetPositionFactSink() { return g_factSink; }

void InstallPhotoFactSink(vPhotoFactSink* sink) { g_photoFactSink = sink; }
vPhotoFactSink* GetPhotoFactSink() { return g_photoFactSink; }
