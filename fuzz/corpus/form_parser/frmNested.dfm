object frmNested: TfrmNested
  Left = 240
  Top = 160
  BorderStyle = bsDialog
  Caption = 'Nested Dialog'
  ClientHeight = 80
  ClientWidth = 200
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  PixelsPerInch = 96
  TextHeight = 13
  object edtNote: TEdit
    Left = 8
    Top = 8
    Width = 184
    Height = 21
    TabOrder = 0
  end
  object btnOK: TButton
    Left = 117
    Top = 48
    Width = 75
    Height = 25
    Caption = 'OK'
    ModalResult = 1
    TabOrder = 1
  end
end
