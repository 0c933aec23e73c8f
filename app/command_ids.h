#pragma once
// The numbers of every command of the program: menu items, accelerators and
// tool-bar buttons send them, the command router passes them along its chain
// and the update handlers enable, check and mark them. The numbers are fixed:
// translations, tool-bar layouts and the tests refer to them.

enum vCommandId : int {
  // Button answers that dialogs also route as commands.
  kCmdOk = 1,
  kCmdCancel = 2,
  kCmdHelpButton = 9,

  kCmdCancelEditing = 32768,  // Esc: cancel in-place editing

  // View and picture handling (project window).
  kCmdSelectImage = 32771,
  kCmdPan = 32772,
  kCmdZoomIn = 32773,
  kCmdZoomOut = 32774,
  kCmdPoint = 32775,
  kCmdLine = 32776,
  kCmdFreeFormCurve = 32777,
  kCmdPolygon = 32778,
  kCmdCalculate3D = 32786,
  kCmdSelect = 32793,
  kCmdSelectAll = 32794,
  kCmdMerge = 32795,
  kCmdProperties = 32800,
  kCmdDelete = 32801,
  kCmdImageProperties = 32813,
  kCmdAsInput = 32814,
  kCmdAsCalculated = 32815,
  kCmdZoomAll = 32817,
  kCmdProjectTree = 32821,
  kCmdInsertPhoto = 32823,
  kCmdInsertObject = 32824,
  kCmdInsertStation = 32825,
  kCmdCameraLens = 32831,
  kCmdInsertMaterial = 32832,
  kCmdPickColor = 32842,
  kCmdTextureMap = 32843,
  kCmdMakeParallel = 32846,
  kCmdMakeColinear = 32847,
  kCmdMakeCoplanar = 32848,
  kCmdMakeEqualLength = 32849,
  kCmdPutBehind = 32850,
  kCmdSettings = 32851,
  kCmdObjectProperties = 32854,
  kCmdMaterialProperties = 32856,
  kCmd3DPreview = 32857,
  kCmdGridPointBar = 32858,  // the grid-point dialog bar's id
  kCmdFiducialMark = 32859,
  kCmdExport = 32863,

  // Point tool.
  kCmdSinglePoint = 32873,
  kCmdSamePoint = 32874,
  kCmdGridPoint = 32876,
  kCmdPointPair = 32889,
  kCmdApproximatePoint = 32896,

  // Face tool.
  kCmdThreePointFace = 32883,
  kCmdManyPointFace = 32886,
  kCmdFourPointFace = 32888,
  kCmdRectangularFace = 32890,

  // Line tool: line kinds and the axis hint.
  kCmdXAxisLine = 32899,
  kCmdYAxisLine = 32900,
  kCmdZAxisLine = 32901,
  kCmdXYPlaneLine = 32902,
  kCmdYZPlaneLine = 32903,
  kCmdZXPlaneLine = 32904,
  kCmdSkewLine = 32908,
  kCmdAxisHint = 32912,

  kCmdInsertGrid = 32915,
  kCmdFilter = 32916,
  kCmdToolbarStyle = 32917,
  kCmd3DBackgroundColor = 32918,
  kCmdVerifyPoints = 32925,
  kCmdShowLines = 32926,
  kCmdShowPoints = 32927,
  kCmdShowFaces = 32928,
  kCmdCalibrateLens = 32929,
  kCmdNextImage = 32931,
  kCmdPriorImage = 32932,

  // Help > Tutorials.
  kCmdTutorial2 = 32934,
  kCmdTutorial1 = 32935,
  kCmdTutorial3 = 32936,
  kCmdTutorial4 = 32940,
  kCmdTutorial5 = 33093,

  // Circle tool.
  kCmdFullCircle = 32943,
  kCmdCircularArc = 32957,

  // Revolve tool.
  kCmdSelectGeneratingCurve = 32948,
  kCmdDrawRevolveAxis = 32949,
  kCmdRevolveDone = 32967,
  kCmdRevolveMovePoints = 33019,
  kCmdRevolveSkewAxis = 33071,
  kCmdRevolveXAxis = 33072,
  kCmdRevolveYAxis = 33073,
  kCmdRevolveZAxis = 33074,

  // Extrude tool.
  kCmdSelectExtrudeBase = 32960,
  kCmdNewExtrusion = 32968,
  kCmdDrawExtrudePath = 33020,
  kCmdExtrudeMovePoints = 33021,
  kCmdExtrudeSkewPath = 33030,
  kCmdExtrudeXAxis = 33031,
  kCmdExtrudeZAxis = 33033,
  kCmdExtrudeYAxis = 33034,
  kCmdFlipExtrudeAxis = 33047,

  kCmdExtrude = 32965,
  kCmdRevolve = 32966,
  kCmdMakePerpendicular = 32973,

  // Curve tool.
  kCmdOpenCurve = 32974,
  kCmdClosedCurve = 32977,
  kCmdSaveGeneratedCurve = 32979,
  kCmdPlanarCurve = 33022,
  kCmdCurveXYPlane = 33025,
  kCmdCurveYZPlane = 33026,
  kCmdCurveSkew = 33028,
  kCmdCurveZXPlane = 33029,

  kCmdAddImage = 32980,
  // Help > Show Tips for.
  kCmdTipsCurves = 32982,
  kCmdTipsRevolve = 32983,
  kCmdTipsExtrusion = 32984,
  kCmdCircleArc = 32985,
  kCmdTipsCircles = 32986,

  // Merge tool.
  kCmdFlipFirstCurve = 32995,
  kCmdMergeCurves = 32997,

  kCmdShow = 33000,
  kCmdHide = 33001,
  kCmdSweep = 33007,

  // Display tool bar.
  kCmdDisplayPoints = 33008,
  kCmdDisplayCurves = 33010,
  kCmdDisplayLines = 33012,
  kCmdDisplayFaces = 33013,

  kCmdGenerateSweptSurface = 33015,

  // Face tool planes.
  kCmdFaceSkew = 33035,
  kCmdFaceXYPlane = 33036,
  kCmdFaceYZPlane = 33037,
  kCmdFaceZXPlane = 33038,

  // Select tool: axis kinds of the selection.
  kCmdSelectionSkew = 33048,
  kCmdSelectionXAxis = 33049,
  kCmdSelectionYAxis = 33050,
  kCmdSelectionZAxis = 33051,
  kCmdSelectionXYPlane = 33052,
  kCmdSelectionYZPlane = 33053,
  kCmdSelectionZXPlane = 33054,
  kCmdSelectionHintOnly = 33055,
  kCmdFlipSense = 33057,

  // Sweep tool.
  kCmdSweepCurvedPath = 33063,
  kCmdSweepStraightPath = 33064,
  kCmdSweepConstantSize = 33068,
  kCmdSweepVariableSize = 33070,

  // Line tool: single line or polyline.
  kCmdSingleLine = 33075,
  kCmdPolyline = 33076,

  kCmdZoom = 33078,
  kCmdNewProject = 33084,

  // Fiducial tool kinds.
  kCmdCameraFiducial = 33087,
  kCmdDiagonalFiducial = 33088,
  kCmdFilmCornerMark = 33089,
  kCmdFisheyeEdge = 33090,
  kCmdFilmEdgeMark = 33091,

  kCmd3DSolid = 33094,
  kCmd3DWireframe = 33095,

  // The commands every program of this kind shares.
  kCmdFileNew = 57600,
  kCmdFileOpen = 57601,
  kCmdFileClose = 57602,
  kCmdFileSave = 57603,
  kCmdFileSaveAs = 57604,
  kCmdFilePrintSetup = 57606,
  kCmdFilePrint = 57607,
  kCmdFilePrintPreview = 57609,
  kCmdRecentFile1 = 57616,  // the eight recent files follow in order
  kCmdRecentFile8 = 57623,
  kCmdEditCopy = 57634,
  kCmdEditCut = 57635,
  kCmdEditPaste = 57637,
  kCmdEditPasteLink = 57638,
  kCmdEditUndo = 57643,
  kCmdWindowNew = 57648,
  kCmdWindowArrange = 57649,
  kCmdWindowCascade = 57650,
  kCmdWindowTile = 57652,
  kCmdWindowSplit = 57653,
  kCmdAppAbout = 57664,
  kCmdAppExit = 57665,
  kCmdHelpIndex = 57666,
  kCmdHelpFinder = 57667,
  kCmdHelpUsing = 57668,
  kCmdContextHelp = 57669,
  kCmdHelp = 57670,
  kCmdDefaultHelp = 57671,
  kCmdNextPane = 57680,
  kCmdPrevPane = 57681,
  kCmdInsertObjectItem = 57856,  // embedded items: not built
  kCmdEditLinks = 57857,
  kCmdConvertObject = 57858,
  kCmdObjectVerbs = 57872,
  kCmdViewToolbar = 59392,
  kCmdViewStatusBar = 59393,
};

inline constexpr int kRecentFileCount = 8;
