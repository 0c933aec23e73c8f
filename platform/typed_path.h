#pragma once
// A file name as the person types it into a field that proposes a folder:
// the export's file name, a texture map's picture files. The program's
// working folder is wherever it happened to be started, which the person
// never chose, so a name typed without a folder (or with a relative one)
// lies in the folder the field proposes.

#include <string>

// `typed` resolved against `folder`: an absolute name stays as typed; "~"
// and "~/..." are the home folder; any other name lies in `folder` ("a.wrl",
// "sub/a.wrl", "../a.wrl"), or in the home folder when `folder` is empty.
// An empty name stays empty, for the field's own "Must give a name".
std::string ResolveTypedPath(const std::string& typed, const std::string& folder);

// The folder a field proposes with `path` in it: the path's folder when the
// path is absolute, else `fallback`.
std::string ProposedFolderOf(const std::string& path, const std::string& fallback);
