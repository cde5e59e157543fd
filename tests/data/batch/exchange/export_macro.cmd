EXPORTDXF out.dxf
