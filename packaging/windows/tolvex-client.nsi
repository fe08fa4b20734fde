; The per-user installer of the Windows client, built by scripts/package with Debian's makensis.
; It needs no administrator: everything goes into the user's own folders and HKCU, and the
; program's folder stays writable by the user, as tolvex.ini lies beside the executable.
; scripts/package defines ARCH (x64, x86), PRODUCT, PUBLISHER, COPYRIGHT, VERSION (as the packages
; are named), VERSION_FIXED (a.b.c.d), VERSION_MAJOR and VERSION_MINOR (1 and 1 for 1.01), URL
; (the service's site), CREDENTIAL (the password's entry in the Credential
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
!include StrFunc.nsh
${StrStr}
${UnStrStr}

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

; The line at the bottom of every page names the product, not the tool that made the setup.
BrandingText "${PRODUCT} ${VERSION}"
!define MUI_ICON "${STAGE}\MAINICON.ico"
!define MUI_UNICON "${STAGE}\MAINICON.ico"
; Drawn for 192 DPI and shrunk to the page below that, never blown up.
!define MUI_WELCOMEFINISHPAGE_BITMAP "${STAGE}\finish-side.bmp"
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_FINISHPAGE_RUN "$INSTDIR\${EXE}"
!define MUI_PAGE_CUSTOMFUNCTION_SHOW ShowFolderFromItsStart
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "TradChinese"

; Each running copy of the installed program holds its executable open. Every main window (hidden
; in the tray or not) whose process runs this folder's executable is asked to close, the
; ordinary way, which stores its settings first; one at a time, as the copies share one settings
; file. A copy run from another folder (the zip) is left alone, as its settings are its own. One
; that has not ended 10 s after it was asked stops the setup.
!macro CloseRunningClients un
  Function ${un}CloseRunningClients
    StrCpy $R0 "$INSTDIR\${EXE}"
    ; The running program's path is its long form, which $INSTDIR need not be.
    System::Call 'kernel32::GetLongPathNameW(w R0, w .r0, i ${NSIS_MAX_STRLEN}) i .r1'
    ${If} $1 <> 0
      StrCpy $R0 $0
    ${EndIf}
    StrCpy $R1 "|" ; the windows asked, each between bars
    StrCpy $R4 0 ; the window asked last
    StrCpy $R2 0 ; the passes since
    ${Do}
      StrCpy $R3 0 ; whether a copy of the installed program runs
      StrCpy $R5 0 ; a window of one not asked yet
      StrCpy $R6 0 ; whether the window asked last is still there
      StrCpy $0 0
      ${Do}
        FindWindow $0 "Tfmmain" "" 0 $0
        ${If} $0 == 0
          ${Break}
        ${EndIf}
        StrCpy $3 ""
        System::Call 'user32::GetWindowThreadProcessId(p r0, *i .r1)'
        ; PROCESS_QUERY_LIMITED_INFORMATION
        System::Call 'kernel32::OpenProcess(i 0x1000, i 0, i r1) p .r2'
        ${If} $2 <> 0
          System::Call 'kernel32::QueryFullProcessImageNameW(p r2, i 0, w .r3, *i ${NSIS_MAX_STRLEN})'
          System::Call 'kernel32::CloseHandle(p r2)'
        ${EndIf}
        ${If} $3 == $R0
          StrCpy $R3 1
          !if "${un}" == ""
            ${StrStr} $4 $R1 "|$0|"
          !else
            ${UnStrStr} $4 $R1 "|$0|"
          !endif
          ${If} $0 == $R4
            StrCpy $R6 1
          ${ElseIf} $4 == ""
            StrCpy $R5 $0
          ${EndIf}
        ${EndIf}
      ${Loop}
      ${If} $R3 == 0
        Return
      ${EndIf}
      ${If} $R6 == 0
      ${AndIf} $R5 <> 0
        System::Call 'user32::PostMessageW(p R5, i ${WM_CLOSE}, p 0, p 0)'
        StrCpy $R1 "$R1$R5|"
        StrCpy $R4 $R5
        StrCpy $R2 0
      ${EndIf}
      Sleep 200
      IntOp $R2 $R2 + 1
    ${LoopUntil} $R2 >= 50
    MessageBox MB_OK|MB_ICONSTOP "${PRODUCT} 仍在執行，請先關閉它再試一次。" /SD IDOK
    Abort
  FunctionEnd
!macroend
!insertmacro CloseRunningClients ""
!insertmacro CloseRunningClients "un."

Section "${PRODUCT}" SecProgram
  SectionIn RO
  Call CloseRunningClients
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
  WriteRegStr HKCU "${UNINSTALL_KEY}" "URLInfoAbout" "${URL}"
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "VersionMajor" ${VERSION_MAJOR}
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "VersionMinor" ${VERSION_MINOR}
  ${GetTime} "" "L" $0 $1 $2 $3 $4 $5 $6
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallDate" "$2$1$0"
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

; The folder field shows its end when the path is longer than the field, hiding the drive: it
; is put back to the start, with the caret there.
Function ShowFolderFromItsStart
  FindWindow $0 "#32770" "" $HWNDPARENT
  GetDlgItem $0 $0 1019
  SendMessage $0 ${EM_SETSEL} 0 0
  SendMessage $0 ${EM_SCROLLCARET} 0 0
FunctionEnd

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
  Call un.CloseRunningClients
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
