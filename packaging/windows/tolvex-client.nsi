; The per-user installer of the Windows client, built by scripts/package with Debian's makensis.
; It needs no administrator: everything goes into the user's own folders and HKCU, and the
; program's folder stays writable by the user, as tolvex.ini lies beside the executable.
; scripts/package defines ARCH (x64, x86), PRODUCT, PUBLISHER, COPYRIGHT, VERSION (as the packages
; are named), VERSION_FIXED (a.b.c.d), CREDENTIAL (the password's entry in the Credential
; Manager), STAGE (the folder holding tolvex-client.exe) and OUTFILE.
!if ${ARCH} == x64
  Target amd64-unicode
!else
  Target x86-unicode
!endif
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh
!include Sections.nsh

!define EXE "tolvex-client.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\TolvexClient"
!define SHORTCUT "${PRODUCT}.lnk"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
; The installer's own details read the same as the program's.
VIProductVersion ${VERSION_FIXED}
VIFileVersion ${VERSION_FIXED}
VIAddVersionKey /LANG=1028 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1028 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1028 "LegalCopyright" "${COPYRIGHT}"
VIAddVersionKey /LANG=1028 "FileDescription" "${PRODUCT} 安裝程式"
VIAddVersionKey /LANG=1028 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1028 "ProductVersion" "${VERSION}"

!define MUI_ICON "${STAGE}\MAINICON.ico"
!define MUI_UNICON "${STAGE}\MAINICON.ico"
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_FINISHPAGE_RUN "$INSTDIR\${EXE}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "TradChinese"

; A running copy holds its executable open. Closing its main window (hidden in the tray or not)
; ends it the ordinary way, storing its settings first; one that does not end stops the setup.
!macro CloseRunningClient un
  Function ${un}CloseRunningClient
    StrCpy $1 0
    ${Do}
      FindWindow $0 "Tfmmain"
      ${If} $0 == 0
        Return
      ${EndIf}
      ${If} $1 == 0
        SendMessage $0 ${WM_CLOSE} 0 0 /TIMEOUT=2000
      ${EndIf}
      Sleep 200
      IntOp $1 $1 + 1
    ${LoopUntil} $1 >= 50
    MessageBox MB_OK|MB_ICONSTOP "${PRODUCT} 仍在執行，請先關閉它再試一次。" /SD IDOK
    Abort
  FunctionEnd
!macroend
!insertmacro CloseRunningClient ""
!insertmacro CloseRunningClient "un."

Section "${PRODUCT}" SecProgram
  SectionIn RO
  Call CloseRunningClient
  SetOutPath "$INSTDIR"
  ; tolvex.ini is never among the files: installing over an older version keeps the settings.
  File "${STAGE}\${EXE}"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  SetShellVarContext current
  CreateShortcut "$SMPROGRAMS\${SHORTCUT}" "$INSTDIR\${EXE}"
  ; The next section puts it back when it is chosen.
  Delete "$SMSTARTUP\${SHORTCUT}"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${EXE},0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; Starting at sign-in is a shortcut in the user's Startup folder: the program reads no registry.
Section "登入 Windows 時自動啟動 ${PRODUCT}" SecStartup
  SetShellVarContext current
  CreateShortcut "$SMSTARTUP\${SHORTCUT}" "$INSTDIR\${EXE}"
SectionEnd

; Installing over an installation whose start at sign-in was turned off keeps it off.
Function .onInit
  SetShellVarContext current
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "UninstallString"
  ${If} $0 != ""
  ${AndIfNot} ${FileExists} "$SMSTARTUP\${SHORTCUT}"
    !insertmacro UnselectSection ${SecStartup}
  ${EndIf}
FunctionEnd

Section "Uninstall"
  Call un.CloseRunningClient
  SetShellVarContext current
  Delete "$INSTDIR\${EXE}"
  Delete "$INSTDIR\uninstall.exe"
  Delete "$SMPROGRAMS\${SHORTCUT}"
  Delete "$SMSTARTUP\${SHORTCUT}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  ; The settings and the password are the user's: kept unless the user says otherwise, and
  ; always kept by a silent uninstall.
  MessageBox MB_YESNO|MB_ICONQUESTION|MB_DEFBUTTON2 \
    "是否一併刪除設定檔 (tolvex.ini) 與已儲存的密碼？" /SD IDNO IDNO keep
    Delete "$INSTDIR\tolvex.ini"
    ; CRED_TYPE_GENERIC (1), as the client stores it.
    System::Call 'advapi32::CredDeleteW(w "${CREDENTIAL}", i 1, i 0) i .r0'
  keep:
  RMDir "$INSTDIR"
SectionEnd
