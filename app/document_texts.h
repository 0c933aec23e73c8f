/*
 * Gives each message or label of the document a named integer id, so code can refer to a text by
 * number and not by its wording. The constants are inline, so any number of source files can
 * include them and still share one definition. The values run from 60128 to 60695, so they need an
 * int or an unsigned 16-bit type; a signed 16-bit one ends at 32767.
 */
#pragma once
// The ids of the texts the document shows.

inline constexpr int kTextUnnamedObject = 60263;       // "unnamed-%1"
inline constexpr int kTextBackgroundObject = 60319;    // "Background"
inline constexpr int kTextAsInput = 60240;
inline constexpr int kTextAsCalculated = 60241;
inline constexpr int kTextSaveLensLibrary = 60234;
inline constexpr int kTextSaveMaterialLibrary = 60373;
inline constexpr int kTextFileNotImage = 60235;
inline constexpr int kTextFileNotFound = 60236;
inline constexpr int kTextNoMemory = 60237;
inline constexpr int kTextImagesNotFound = 60191;
inline constexpr int kTextPleaseLocate = 60156;
inline constexpr int kTextRemoveImage = 60128;
inline constexpr int kTextJpegTextureMissing = 60423;
// The JPEG id is the higher of this pair, so neither can be derived from the order of the lines.
inline constexpr int kTextJpegNotWritten = 60335;
inline constexpr int kTextBmpNotWritten = 60334;
inline constexpr int kTextTextureFilesDiffer = 60695;
inline constexpr int kTextUnableToRead = 60157;
inline constexpr int kTextAlreadyInProject = 60158;
inline constexpr int kTextPhotoFilter = 60313;
inline constexpr int kTextInsertPhoto = 60314;
inline constexpr int kTextUnnamedFile = 60370;
inline constexpr int kTextCalculationRunning = 60500;
inline constexpr int kTextSaveChanges = 60501;
inline constexpr int kTextUnableToWrite = 60502;
inline constexpr int kTextRuleBaseMissing = 60503;
inline constexpr int kTextRulesStopped = 60506;
inline constexpr int kTextDamagedPicture = 60530;
inline constexpr int kTextPictureTooLarge = 60600;
inline constexpr int kTextDamagedPictures = 60601;
inline constexpr int kTextPhotosNotInserted = 60610;
inline constexpr int kTextImagesLeftOut = 60611;
inline constexpr int kTextNoRoomForTexture = 60612;
inline constexpr int kTextNamesCleaned = 60671;
inline constexpr int kTextNamesNumbered = 60690;
// Continues the run 60610 to 60612 above, so the next free number there is 60614.
inline constexpr int kTextImagesRenumbered = 60613;
